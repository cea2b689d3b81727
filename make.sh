#!/usr/bin/env bash
# Set-up, build, run and test Vyl on Debian 12.
#   ./make.sh run    install what is missing, build, start vyl
#   ./make.sh test   install what is missing, check that the includes and
#                    links of the layers point downward, build (a warning in
#                    our own code fails the plain build), run every test
#                    (plain, then AddressSanitizer + UBSan, the tests of the
#                    parts on the window toolkit also in a build with the
#                    GUI, then ThreadSanitizer on what runs threads; each
#                    build's tests check its built libraries' symbols
#                    against the layers too), then run each fuzz target for
#                    a short time budget.  Each step says how long it took
#                    (docs/testing.md keeps the figures).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build ccache pkg-config git libcurl4-gnutls-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source libx11-dev libxkbcommon-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxfixes-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libasound2-plugins libjack-jackd2-dev jackd2 libgl-dev libgl1-mesa-dri
    fonts-liberation2 fonts-lato fonts-dejavu-core
    libflac-dev libvorbis-dev libogg-dev xvfb xauth xdotool openbox x11-utils xclip xdg-utils imagemagick python3 patch locales
    clang libclang-rt-14-dev libssl-dev libexpat1-dev zlib1g-dev libyaml-cpp-dev
    libutf8proc-dev libpcre3-dev unicode-data bzip2
    nlohmann-json3-dev rapidjson-dev libsqlite3-dev sqlite3
    liblilv-dev lv2-dev
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gstreamer1.0-tools libwebkit2gtk-4.1-dev libjavascriptcoregtk-4.1-dev)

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
    # What apt and dpkg say goes to a log, shown whole only when they fail.
    mkdir -p build
    local log=build/install.log
    echo "make.sh: installing ${#missing[@]} packages (a few minutes on a fresh machine; $log)"
    if ! { $sudo apt-get "${wait_lock[@]}" -q update &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait_lock[@]}" -q install -y "${missing[@]}"; } >"$log" 2>&1; then
        cat "$log" >&2
        return 1
    fi
}

JOBS=$(nproc)

# The test programs share precompiled headers (tests/CMakeLists.txt); the
# compiler cache keeps what uses them only when told not to look for
# changes a precompiled header hides from it.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# The two builds with AddressSanitizer compile most files alike, each in its
# own folder: the cache serves the second from the first only when it
# leaves the folder a compile runs in out of what it compares (the debug
# information then names the first build's folder; the sources' paths are
# whole, so a debugger still finds them).
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# timed WHAT COMMAND...: runs the command, then says how long it took and
# how much processor time it and all it started took (which a busy machine
# stretches far less than the time it took).
processor_seconds() { # PID: those of the shell PID's finished children so far
    awk -v tick="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) / tick }' "/proc/$1/stat"
}
timed() {
    local what=$1 start=$SECONDS status=0 shell=$BASHPID cpu_start
    shift
    cpu_start=$(processor_seconds "$shell")
    "$@" || status=$?
    echo "make.sh: $what: $((SECONDS - start)) s, $(($(processor_seconds "$shell") - cpu_start)) s of processor time"
    return $status
}

configure_and_build() { # dir, cmake options... (BUILD_TARGET: build only those targets)
    local dir=$1
    shift
    # Only warnings and errors: the configure's own notes are noise here.
    timed "$dir configure" cmake -S . -B "$dir" -G Ninja --log-level=WARNING \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@"
    # The build's jobs are the lines ninja adds to its log (recompacted
    # first, so that nothing older is added again).
    ninja -C "$dir" -t recompact
    local before=0
    [ ! -f "$dir/.ninja_log" ] || before=$(wc -l <"$dir/.ninja_log")
    # shellcheck disable=SC2086 # BUILD_TARGET holds one or more target names
    timed "$dir build" cmake --build "$dir" -j "$JOBS" ${BUILD_TARGET:+--target $BUILD_TARGET}
    echo "make.sh: $dir jobs: $(tools/build_times.sh "$dir" "$before")"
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

# A test that failed is tried once more, alone with the others that
# failed: the windowed scenarios drive a real X server and window manager,
# and on a loaded machine one loses a click or a key now and then.  The
# first failure stays in the log above; a fault fails both times.
run_tests() { # dir [ctest options...]
    local dir=$1
    shift
    local env=(env LOCPATH="$PWD/build/locales" LSAN_OPTIONS="suppressions=$PWD/tests/lsan_suppressions.txt:print_suppressions=0")
    timed "$dir tests" "${env[@]}" ctest --test-dir "$dir" --output-on-failure --no-tests=error \
        -j "$JOBS" --timeout 300 "$@" && return 0
    echo "make.sh: the tests of $dir that failed, once more" >&2
    timed "$dir tests that failed" "${env[@]}" ctest --test-dir "$dir" --output-on-failure --rerun-failed \
        -j "$JOBS" --timeout 300 "$@"
}

# CI's disk is shared and cannot hold every build at once: there
# (VYL_DROP_BUILDS=1) a build folder goes once its tests have passed.
drop_build() { # dir
    [ "${VYL_DROP_BUILDS:-0}" = 1 ] && rm -rf "$1"
    return 0
}

case "${1:-}" in
run)
    install_missing
    configure_and_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYL_BUILD_TESTS=OFF -DVYL_BUILD_BENCH=OFF \
        "${LINES_ONLY[@]}"
    exec build/release/app/vyl "${@:2}"
    ;;
test)
    timed install install_missing
    timed "layer check" tools/check_layers.sh
    make_test_locale
    # Warnings in Vyl's own code fail the build here (the toolkit's do not).
    # The benchmarks are run by hand, side by side with the peer, never
    # here: the test run does not build them.
    configure_and_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYL_BUILD_TESTS=ON -DVYL_BUILD_BENCH=OFF \
        -DVYL_WERROR=ON "${LINES_ONLY[@]}"
    run_tests build/release
    drop_build build/release
    configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DVYL_WITH_GUI=OFF -DVYL_BUILD_BENCH=OFF \
        -DVYL_BUILD_TESTS=ON -DVYL_SANITIZE="address;undefined" -DVYL_PLAIN_HEAPS=ON -DVYL_UNITY_LIBRARIES=ON "${LINES_ONLY[@]}"
    run_tests build/asan
    drop_build build/asan
    # The tests of the parts on the window toolkit (the set asan_toolkit of
    # tests/CMakeLists.txt) run under the same sanitizers in a build with the
    # GUI, which builds what they need and nothing else.
    BUILD_TARGET=vyl_asan_toolkit_set configure_and_build build/asan-canvas \
        -DCMAKE_BUILD_TYPE=Debug -DVYL_BUILD_BENCH=OFF -DVYL_BUILD_TESTS=ON -DVYL_SANITIZE="address;undefined" \
        -DVYL_PLAIN_HEAPS=ON -DVYL_UNITY_LIBRARIES=ON "${LINES_ONLY[@]}"
    (unset DISPLAY && run_tests build/asan-canvas -L '^asan_toolkit$')
    drop_build build/asan-canvas
    # ThreadSanitizer: the libraries that run threads with their tests, and
    # every other test that starts threads (the set threads).
    BUILD_TARGET=vyl_threads_set configure_and_build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYL_WITH_GUI=OFF \
        -DVYL_BUILD_BENCH=OFF -DVYL_BUILD_TESTS=ON -DVYL_SANITIZE=thread -DVYL_UNITY_LIBRARIES=ON "${LINES_ONLY[@]}"
    # ThreadSanitizer holds a program that ends with threads still running
    # for a second, to let them race with its exit; most test programs do,
    # which made that second most of this suite's time.  A tenth keeps the
    # window, at a tenth of the cost.
    TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}atexit_sleep_ms=100" run_tests build/tsan -L '^threads$'
    drop_build build/tsan
    # The fuzz build runs its fuzz targets only, so it builds nothing else.
    BUILD_TARGET=vyl_fuzz_targets configure_and_build build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVYL_WITH_GUI=OFF \
        -DVYL_BUILD_TESTS=ON -DVYL_BUILD_BENCH=OFF -DVYL_BUILD_FUZZ=ON -DVYL_UNITY_LIBRARIES=ON
    timed "build/fuzz tests" ctest --test-dir build/fuzz --output-on-failure --no-tests=error -L fuzz -j "$JOBS"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
