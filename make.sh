#!/usr/bin/env bash
# Set-up, build, run and test Vyl on Debian 12.
#   ./make.sh run    install what is missing, build, start vyl
#   ./make.sh test   install what is missing, check that the includes and
#                    links of the layers point downward, build (a warning in
#                    our own code fails the plain build), run every test
#                    (plain, then AddressSanitizer + UBSan, the canvas's
#                    also in a build with the GUI, then ThreadSanitizer;
#                    each build's tests check its built libraries'
#                    symbols against the layers too), then run
#                    each fuzz target for a short time budget
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build ccache pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libgl-dev
    fonts-liberation2 fonts-lato fonts-dejavu-core
    libflac-dev libvorbis-dev libogg-dev xvfb xauth xdotool openbox x11-utils xclip imagemagick python3 patch locales
    clang libclang-rt-14-dev libssl-dev libexpat1-dev zlib1g-dev libyaml-cpp-dev
    libutf8proc-dev libpcre3-dev unicode-data bzip2
    nlohmann-json3-dev rapidjson-dev libsqlite3-dev sqlite3)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    # A freshly booted machine often has an apt run of its own holding the
    # lock: wait for it instead of failing.
    local wait_lock=(-o DPkg::Lock::Timeout=900)
    $sudo apt-get "${wait_lock[@]}" update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait_lock[@]}" install -y "${missing[@]}"
}

JOBS=$(nproc)

# The test programs share precompiled headers (tests/CMakeLists.txt); the
# compiler cache keeps what uses them only when told not to look for
# changes a precompiled header hides from it.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

configure_and_build() { # dir, cmake options... (BUILD_TARGET: build only those targets)
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@"
    # shellcheck disable=SC2086 # BUILD_TARGET holds one or more target names
    cmake --build "$dir" -j "$JOBS" ${BUILD_TARGET:+--target $BUILD_TARGET}
}

# A decimal-comma locale, so the tests can show that numbers in text never
# follow the user's locale.
make_test_locale() {
    mkdir -p build/locales
    [ -d build/locales/de_DE.UTF-8 ] || localedef -i de_DE -f UTF-8 build/locales/de_DE.UTF-8 || true
}

# Every build carries line tables only: a report or a backtrace needs a
# file and line for every frame, not variables, and the files took some
# 25-40 % longer to compile with full debugging information.
LINES_ONLY=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

run_tests() { # dir
    LOCPATH="$PWD/build/locales" ctest --test-dir "$1" --output-on-failure --no-tests=error -j "$JOBS" --timeout 300
}

case "${1:-}" in
run)
    install_missing
    configure_and_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYL_BUILD_TESTS=OFF -DVYL_BUILD_BENCH=OFF \
        "${LINES_ONLY[@]}"
    exec build/release/app/vyl "${@:2}"
    ;;
test)
    install_missing
    tools/check_layers.sh
    make_test_locale
    # Warnings in Vyl's own code fail the build here (the toolkit's do not).
    # The benchmarks are run by hand, side by side with the peer, never
    # here: the test run does not build them.
    configure_and_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYL_BUILD_TESTS=ON -DVYL_BUILD_BENCH=OFF \
        -DVYL_WERROR=ON "${LINES_ONLY[@]}"
    run_tests build/release
    configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DVYL_WITH_GUI=OFF -DVYL_BUILD_BENCH=OFF \
        -DVYL_BUILD_TESTS=ON -DVYL_SANITIZE="address;undefined" -DVYL_PLAIN_HEAPS=ON "${LINES_ONLY[@]}"
    run_tests build/asan
    # The editor's canvas, console views and sectioned lists, and the data
    # tree, are built on the window toolkit: their tests run under the same
    # sanitizers in a build with the GUI, without a display.
    BUILD_TARGET="vyl_canvas_tests vyl_console_view_tests vyl_lists_tests vyl_inspector_tree_tests vyl_inspector_gui_tests" \
        configure_and_build build/asan-canvas \
        -DCMAKE_BUILD_TYPE=Debug -DVYL_BUILD_BENCH=OFF -DVYL_BUILD_TESTS=ON -DVYL_SANITIZE="address;undefined" \
        -DVYL_PLAIN_HEAPS=ON "${LINES_ONLY[@]}"
    (unset DISPLAY && LOCPATH="$PWD/build/locales" ctest --test-dir build/asan-canvas --output-on-failure \
        --no-tests=error -L '^(canvas|console_view|lists|inspector_tree|inspector_gui)$' -j "$JOBS" --timeout 300)
    configure_and_build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYL_WITH_GUI=OFF -DVYL_BUILD_BENCH=OFF \
        -DVYL_BUILD_TESTS=ON -DVYL_SANITIZE=thread "${LINES_ONLY[@]}"
    # ThreadSanitizer holds a program that ends with threads still running
    # for a second, to let them race with its exit; most test programs do,
    # which made that second most of this suite's time.  A tenth keeps the
    # window, at a tenth of the cost.
    TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}atexit_sleep_ms=100" run_tests build/tsan
    # The fuzz build runs its fuzz targets only, so it builds nothing else.
    BUILD_TARGET=vyl_fuzz_targets configure_and_build build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVYL_WITH_GUI=OFF \
        -DVYL_BUILD_TESTS=ON -DVYL_BUILD_BENCH=OFF -DVYL_BUILD_FUZZ=ON
    ctest --test-dir build/fuzz --output-on-failure --no-tests=error -L fuzz -j "$JOBS"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
