/*
 * The static symbols: records compiled into the system for the names every
 * program uses, entered into the symbol index first at start-up.  The last
 * record is the empty symbol.
 */
#include "symtab_static.h"

namespace vyl::symtab {

// Each record names only its text: the bound object of every static symbol
// starts out null.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
t_symbol static_symbols[STATIC_SYMBOL_COUNT] = {
    {"vyl"}, {"new"}, {"#N"}, {"#P"}, {"#T"}, {"#K"}, {"#L"}, {"#X"}, {"#B"}, {"#C"}, {"#I"}, {"#BP"}, {"patcher"},
    {"vpatcher"}, {"vnewobj"}, {"vnewex"}, {"vmessage"}, {"vcomment"}, {"vbutton"}, {"vtoggle"}, {"vslider"},
    {"vnumber"}, {"vflonum"}, {"vinlet"}, {"voutlet"}, {"button"}, {"toggle"}, {"message"}, {"slider"}, {"preset"},
    {"_preset"}, {"vpreset"}, {"recall"}, {"assign"}, {"picture"}, {"vpicture"}, {"bpatcher"}, {"replace"},
    {"newobj"}, {"newex"}, {"comment"}, {"number"}, {"flonum"}, {"inlet"}, {"outlet"}, {"int"}, {"float"}, {"+"}, {"-"},
    {"*"}, {"/"}, {"random"}, {"bangbang"}, {"delay"}, {"gate"}, {"metro"}, {"switch"}, {"line"}, {"timer"}, {"seq"},
    {"table"}, {"sel"}, {"select"}, {"selected"}, {">"}, {">="}, {"<"}, {"<="}, {"=="}, {"!="}, {"&"}, {"|"}, {"&&"}, {"||"},
    {"%"}, {"<<"}, {">>"}, {"pipe"}, {"makenote"}, {"stripnote"}, {"pgmin"}, {"pgmout"}, {"touchin"}, {"touchout"},
    {"bendin"}, {"bendout"}, {"ctlin"}, {"ctlout"}, {"polyin"}, {"polyout"}, {"notein"}, {"noteout"}, {"midiin"},
    {"midiout"}, {"tcin"}, {"sysexin"}, {"pack"}, {"unpack"}, {"swap"}, {"fswap"}, {"change"}, {"midiparse"},
    {"midiformat"}, {"key"}, {"keyup"}, {"send"}, {"put"}, {"s"}, {"receive"}, {"r"}, {"value"}, {"v"}, {"through"},
    {"vtable"}, {"follow"}, {"del"}, {"tabwind"}, {"sustain"}, {"expr"}, {"bag"}, {"trigger"}, {"t"}, {"i"}, {"p"},
    {"rtin"}, {"INT"}, {"FLOAT"}, {"lib"}, {"if"}, {"multi"}, {"then"}, {"else"}, {"out2"}, {"counter"}, {"Counter"},
    {"grab"}, {"pcontrol"}, {"thispatcher"}, {"bogus"}, {"proxy"}, {"port"}, {"sprite"}, {"sxformat"}, {"bog"},
    {"setclock"}, {"_clox"}, {"comlet"}, {"bang"}, {"symbol"}, {"list"}, {"anything"}, {"hook"}, {"fasten"},
    {"connect"}, {"checkin"}, {"clear"}, {"clr"}, {"clearall"}, {"print"}, {"qelem"}, {"color"}, {"colorchanged"},
    {"wcolor"}, {"install"}, {"set"}, {"locate"}, {"goto"}, {"start"}, {"stop"}, {"record"}, {"save"}, {"tick"},
    {"append"}, {"prepend"}, {"restore"}, {"psave"}, {"front"}, {"window"}, {"frontcoll"}, {"setport"}, {"dblclick"},
    {"end"}, {"prestore"}, {"store"}, {"read"}, {"write"}, {"writeas"}, {"eval"}, {"flush"}, {"inv"}, {"res"},
    {"quantile"}, {"writeold"}, {"debug"}, {"border"}, {"next"}, {"prev"}, {"size"}, {"range"}, {"imbed"}, {"embed"},
    {"undo"}, {"undoitem"}, {"zero"}, {"const"}, {"pop"}, {"length"}, {"getbits"}, {"setbits"}, {"get"}, {"getwho"},
    {"load"}, {"normal"}, {"shroud"}, {"checksum"}, {"ext"}, {"reset"}, {"reduce"}, {"loadbang"}, {"active"},
    {"commit"}, {"telnet"}, {"offscreen"}, {"mode"}, {"nth"}, {"refer"}, {"up"}, {"down"}, {"updown"}, {"min"},
    {"cancel"}, {"channel"}, {"and"}, {"jump"}, {"free"}, {"remote"}, {"retype"}, {"preempt"}, {"help"}, {"assist"},
    {"click"}, {"mouseup"}, {"update"}, {"paste"}, {"dup"}, {"wsize"}, {"oksize"}, {"idle"}, {"close"}, {"wclose"},
    {"pclose"}, {"activate"}, {"dialog"}, {"scroll"}, {"invis"}, {"vis"}, {"boxvis"}, {"offset"}, {"chkmenu"},
    {"saveto"}, {"savecoll"}, {"filename"}, {"font"}, {"bfont"}, {"bsize"}, {"btext"}, {"bclick"}, {"pupdate"},
    {"eachdo"}, {"edit"}, {"fixwidth"}, {"lineup"}, {"hide"}, {"show"}, {"lock"}, {"rock"}, {"dock"}, {"setdiv"},
    {"open"}, {"folder"}, {"include"}, {"hidden"}, {"flags"}, {"info"}, {"enable"}, {"setrock"}, {"names"},
    {"selectall"}, {"edclose"}, {"edeval"}, {"edsave"}, {"text"}, {"user"}, {"enter"}, {"closebang"}, {"find"},
    {"repo"}, {"controller"}, {"okclose"}, {"otclick"}, {"clean"}, {"dispose"}, {"textport"}, {"hit"}, {"unset"},
    {"zoom"}, {"frame"}, {"exec"}, {"pwrite"}, {"search"}, {"mute"}, {"unmute"}, {"menubar"}, {"overdrive"},
    {"resume"}, {"fixwind"}, {"menutitle"}, {"item"}, {"checkitem"}, {"markitem"}, {"enableitem"}, {"apple"},
    {"saveas"}, {"file"}, {"pname"}, {"newitem"}, {"closeitem"}, {"#Palette"}, {"subscribe"}, {"egetfn"},
    {"linkThing"}, {"timebomb"}, {"timeline"}, {"timelineTrack"}, {"event"}, {"marker"}, {"messenger"},
    {"eventStart"}, {"eventEnd"}, {"inumber"}, {"fnumber"}, {"#TR"}, {"#TL"}, {"#TA"}, {"timein"}, {"timeout"},
    {"ignoreclick"}, {"respondtoclick"}, {"noclick"}, {"notitle"}, {"title"}, {"in1"}, {"in2"}, {"in3"}, {"in4"},
    {"in5"}, {"in6"}, {"in7"}, {"in8"}, {"in9"}, {"ft1"}, {"ft2"}, {"ft3"}, {"ft4"}, {"ft5"}, {"ft6"}, {"ft7"}, {"ft8"},
    {"ft9"}, {"sm1"}, {"sm2"}, {"sm3"}, {"sm4"}, {"sm5"}, {"sm6"}, {"sm7"}, {"sm8"}, {"sm9"}, {"zombie"}, {"binop1"},
    {"binop2"}, {"shift"}, {"logic"}, {"v2"}, {"v3"}, {"iaccum"}, {"faccum"}, {"abs"}, {"cut"}, {"copy"}, {"accum"},
    {"dump"}, {"obj"}, {"matrix"}, {"poly"}, {"messfilt"}, {"strip"}, {"route"}, {"defer"}, {"schedule"}, {"modem"},
    {"printer"}, {"clock"}, {"patchoutlet"}, {"post"}, {"graphic"}, {"link"}, {"unlink"}, {"blkcopy"}, {"myfiles"},
    {"finder"}, {"patchline"}, {"fix"}, {"fixfix"}, {"dll"}, {"binbuf"}, {"patchinlet"}, {"toolfile"}, {"linknote"},
    {"bfront"}, {"back"}, {"quit"}, {"userconnect"}, {"signal"}, {"drawline"}, {"opened"}, {"bidle"}, {"thisobject"},
    {"mult"}, {"subpatcher"}, {"error"}, {"disconnect"}, {"move"}, {"script"}, {"delete"}, {"showbg"}, {"showfg"},
    {"includebg"}, {"excludebg"}, {"lockbg"}, {"background"}, {"contextmenu"}, {"lcolor"}, {"origin"},
    {"setorigin"}, {"restoreorigin"}, {"patcherfile"}, {"setbglock"}, {"clipregion"}, {"class"}, {"objectname"},
    {"sendbox"}, {"rebind"}, {"wobjectname"}, {"showconnections"}, {"bcut"}, {"bclr"}, {"bcopy"}, {"bpaste"},
    {"bpastepic"}, {"bundo"}, {"bselected"}, {"findwindow"}, {"freplace"}, {"pstate"}, {"boxclip"}, {"frgb"},
    {"brgb"}, {"bhilite"}, {"onecopy"}, {"connectcolor"}, {"sendtoback"}, {"bringtofront"}, {"rawtitle"},
    {"global"}, {"showpalette"}, {"rgb2"}, {"rgb3"}, {"com"}, {"offsetfrom"}, {"pastereplace"}, {"pvar"}, {"modulo"},
    {"save2"}, {"setfont"}, {"macintosh"}, {"windows"}, {"linux"}, {"ia32"}, {"x64"}, {"arm64"}, {"cursor"}, {"widle"},
    {"showimages"}, {"wobjectimage"}, {"objectimage"}, {"imagefilename"}, {"imagesettings"}, {"redoitem"},
    {"redo"}, {"getimage"}, {"setimage"}, {"bfixwidth"}, {"input1"}, {"input2"}, {"bidleout"}, {"cursorout"},
    {"encapsulate"}, {"deencapsulate"}, {"linecount"}, {"poly~"}, {"parentpatcher"}, {"inletinfo"}, {"monitor"},
    {"plus"}, {"minus"}, {"times"}, {"div"}, {"greaterthan"}, {"greaterthaneq"}, {"lessthan"}, {"lessthaneq"},
    {"equals"}, {"notequals"}, {"bitand"}, {"bitor"}, {"logand"}, {"logor"}, {"shiftleft"}, {"shiftright"}, {"a"},
    {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {""},
};
#pragma GCC diagnostic pop

} // namespace vyl::symtab
