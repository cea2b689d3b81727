// Function types of the exported file families: paths, path names, byte-stream
// files and locating files.
// The exported functions keep the widths of their arguments and results:
// a plug-in built against the interface reads a 64-bit long result, and a
// count typed short or long stays that.
#include <type_traits>

#include "vyl/vyl.h"

// The format checks of the posting functions belong to their declarations,
// not to the function types compared here.
#pragma GCC diagnostic ignored "-Wignored-attributes"

static_assert(std::is_same<decltype(&locatefile_extended),
                           short (*)(char *, t_pathid *, t_fourcc *, const t_fourcc *, short)>::value,
              "locatefile_extended");
// A mismatch stops the build. The comparison covers the result, the order and width of the
// parameters and the const behind a pointer, but a const on a parameter itself is not part of a
// function's type. Taking the address also requires that the name is not overloaded.
static_assert(std::is_same<decltype(&locatefile_extended_flags),
                           short (*)(char *, t_pathid *, t_fourcc *, const t_fourcc *, short, long)>::value,
              "locatefile_extended_flags");
// The same type as the form without "internal", so one function pointer can hold either of them.
static_assert(std::is_same<decltype(&locatefile_extended_flags_internal),
                           short (*)(char *, t_pathid *, t_fourcc *, const t_fourcc *, short, long)>::value,
              "locatefile_extended_flags_internal");
// The name is a plain char *, so the function may write to it. The list of types is const, and its
// count is a short.
static_assert(
    std::is_same<decltype(&locatefilelist), short (*)(char *, t_pathid *, t_fourcc *, const t_fourcc *, short)>::value,
    "locatefilelist");
// With no result, a failure cannot be told to the caller through the return value.
static_assert(std::is_same<decltype(&path_addnamed), void (*)(long, const char *, long, long)>::value, "path_addnamed");
// Typedefs are seen through: t_pathid is compared as the integer type it names, so a change of the
// typedef that reaches both sides still matches.
static_assert(std::is_same<decltype(&path_addpath), void (*)(t_pathid, long, long)>::value, "path_addpath");
static_assert(std::is_same<decltype(&path_addtoskiplist), void (*)(const char *)>::value, "path_addtoskiplist");
// In C++ a parameter list of (void) is the same type as an empty one.
static_assert(std::is_same<decltype(&path_appsupport_vylfolder), t_pathid (*)(void)>::value,
              "path_appsupport_vylfolder");
// The folder and the name go in; the last parameter, the one pointer without const, receives the
// text.
static_assert(std::is_same<decltype(&path_torelativepath), short (*)(t_pathid, const char *, char *)>::value,
              "path_torelativepath");
// The text buffer comes before the id here, while path_frompathname takes the id first and the
// buffer after it.
static_assert(
    std::is_same<decltype(&path_fromrelativepath), short (*)(t_pathid, const char *, char *, t_pathid *, long)>::value,
    "path_fromrelativepath");
static_assert(std::is_same<decltype(&path_isrelativepath), short (*)(const char *)>::value, "path_isrelativepath");
static_assert(std::is_same<decltype(&path_appsupport_wuzfolder), t_pathid (*)(void)>::value,
              "path_appsupport_wuzfolder");
// The list is passed as the address of its head, so the function can change the head itself, for
// instance when the list is still empty.
static_assert(std::is_same<decltype(&path_build), void (*)(t_pathlink **, t_pathid, long)>::value, "path_build");
static_assert(std::is_same<decltype(&path_canaddpath), short (*)(t_pathid)>::value, "path_canaddpath");
// A long result beside neighbours that return short. Where long has 64 bits, a caller that took it
// for a short would keep the low 16 bits and read 65536 as 0.
static_assert(std::is_same<decltype(&path_checkskiplist), long (*)(const char *)>::value, "path_checkskiplist");
// Takes the state that path_openfolder returns, and reports nothing back.
static_assert(std::is_same<decltype(&path_closefolder), void (*)(t_folderstate *)>::value, "path_closefolder");
// Each folder id stands before its file name, for the source and the destination alike;
// path_renamefile has the name first and the folder second.
static_assert(std::is_same<decltype(&path_copyfile), short (*)(t_pathid, const char *, t_pathid, const char *)>::value,
              "path_copyfile");
// The long chooses between files only and the whole tree, and the last pointer receives the id of
// the folder made, as the folder tests use it.
static_assert(
    std::is_same<decltype(&path_copyfolder), short (*)(t_pathid, t_pathid, const char *, long, t_pathid *)>::value,
    "path_copyfolder");
// The last two parameters are both results: the id of the folder and the name of the copy inside
// it.
static_assert(
    std::is_same<decltype(&path_copytotempfile), short (*)(t_pathid, const char *, t_pathid *, char *)>::value,
    "path_copytotempfile");
static_assert(std::is_same<decltype(&path_createfolder), short (*)(t_pathid, const char *, t_pathid *)>::value,
              "path_createfolder");
// The second parameter is declared short and not t_pathid. The comparison treats the two as equal
// only where t_pathid is itself a name for short.
static_assert(
    std::is_same<decltype(&path_createsysfile), short (*)(const char *, short, t_fourcc, t_filehandle *)>::value,
    "path_createsysfile");
static_assert(std::is_same<decltype(&path_deletefile), short (*)(const char *, short)>::value, "path_deletefile");
static_assert(std::is_same<decltype(&path_desktopfolder), t_pathid (*)(void)>::value, "path_desktopfolder");
static_assert(std::is_same<decltype(&path_examplesfolder), t_pathid (*)(void)>::value, "path_examplesfolder");
static_assert(std::is_same<decltype(&path_expandsearchnames), long (*)(long, long, long)>::value,
              "path_expandsearchnames");
// The first three parameters are those of path_fileinfo; a list of types, its count as a short and
// the flags as a long follow.
static_assert(std::is_same<decltype(&path_extendedfileinfo),
                           short (*)(const char *, t_pathid, t_path_fileinfo *, const t_fourcc *, short, long)>::value,
              "path_extendedfileinfo");
static_assert(std::is_same<decltype(&path_fileinfo), short (*)(const char *, t_pathid, t_path_fileinfo *)>::value,
              "path_fileinfo");
// The type code appears three times: a pointer to write to, a const list to read and a single
// value. Only the const separates the first two, and a call that passes two writable arrays would
// compile in either order.
static_assert(std::is_same<decltype(&path_findfile), short (*)(char *, t_pathid, t_pathid *, t_fourcc *,
                                                               const t_fourcc *, t_fourcc, short, short)>::value,
              "path_findfile");
static_assert(std::is_same<decltype(&path_folder_filtered), long (*)(t_pathid)>::value, "path_folder_filtered");
static_assert(std::is_same<decltype(&path_folder_filtered_by_name), long (*)(const char *)>::value,
              "path_folder_filtered_by_name");
// The short result serves as the condition of a reading loop: it becomes zero when the folder has
// no more entries.
static_assert(
    std::is_same<decltype(&path_foldernextfile), short (*)(t_folderstate *, t_fourcc *, char *, short)>::value,
    "path_foldernextfile");
// The reference is read here and therefore const; path_tofsref goes the other way and takes it
// writable as its result.
static_assert(std::is_same<decltype(&path_fromfsref), t_pathid (*)(const FSRef *)>::value, "path_fromfsref");
static_assert(std::is_same<decltype(&path_frompathname), short (*)(const char *, t_pathid *, char *)>::value,
              "path_frompathname");
// The same type as path_frompathname, so the compiler would not notice if one were called in place
// of the other.
static_assert(std::is_same<decltype(&path_frompotentialpathname), short (*)(const char *, t_pathid *, char *)>::value,
              "path_frompotentialpathname");
static_assert(std::is_same<decltype(&path_getdefault), t_pathid (*)(void)>::value, "path_getdefault");
// Dates are uint64_t and keep 64 bits whatever the width of long. The comparison also separates
// unsigned long from unsigned long long where both have 64 bits, so the fixed-width name has to be
// used here.
static_assert(std::is_same<decltype(&path_getfilecreationdate), short (*)(const char *, t_pathid, uint64_t *)>::value,
              "path_getfilecreationdate");
static_assert(std::is_same<decltype(&path_getfilemoddate), short (*)(const char *, t_pathid, uint64_t *)>::value,
              "path_getfilemoddate");
// Works on the folder itself, so no file name is passed.
static_assert(std::is_same<decltype(&path_getmoddate), short (*)(t_pathid, uint64_t *)>::value, "path_getmoddate");
static_assert(std::is_same<decltype(&path_getname), short (*)(t_pathid, char *, t_pathid *)>::value, "path_getname");
static_assert(std::is_same<decltype(&path_getnext), short (*)(t_pathlink **, t_pathid *)>::value, "path_getnext");
static_assert(std::is_same<decltype(&path_getpath), short (*)(t_pathid, const char *, t_pathid *)>::value,
              "path_getpath");
// The four preference readers return their values in different ways: flags through a long *, label
// and string through a t_symbol **, and the size as the result. Only the string reader has a short
// result besides.
static_assert(std::is_same<decltype(&path_getprefflags), void (*)(long, long, long *)>::value, "path_getprefflags");
static_assert(std::is_same<decltype(&path_getpreflabel), void (*)(long, long, t_symbol **)>::value,
              "path_getpreflabel");
static_assert(std::is_same<decltype(&path_getprefsize), long (*)(long)>::value, "path_getprefsize");
static_assert(std::is_same<decltype(&path_getprefstring), short (*)(long, long, t_symbol **)>::value,
              "path_getprefstring");
// The narrowest result in this list. Plain char is a type of its own, different from signed char
// and from unsigned char, even where the range is the same.
static_assert(std::is_same<decltype(&path_getseparator), char (*)(const char *)>::value, "path_getseparator");
static_assert(std::is_same<decltype(&path_getstyle), long (*)(const char *)>::value, "path_getstyle");
// Both parameters are path ids, so the type cannot show which folder is looked for in which; a
// swapped call compiles.
static_assert(std::is_same<decltype(&path_inpath), short (*)(t_pathid, t_pathid)>::value, "path_inpath");
static_assert(std::is_same<decltype(&path_inprojectfolder), short (*)(t_pathid)>::value, "path_inprojectfolder");
static_assert(std::is_same<decltype(&path_insearchpath), short (*)(t_pathid)>::value, "path_insearchpath");
static_assert(std::is_same<decltype(&path_isknownlocation), short (*)(t_pathid)>::value, "path_isknownlocation");
// Has exactly the type of locatefile_extended, so either can stand where a pointer to the other is
// expected.
static_assert(std::is_same<decltype(&path_locatefile_defaultsearchpath),
                           short (*)(char *, t_pathid *, t_fourcc *, const t_fourcc *, short)>::value,
              "path_locatefile_defaultsearchpath");
static_assert(std::is_same<decltype(&path_nameconform), short (*)(const char *, char *, long, long)>::value,
              "path_nameconform");
// The short * gives a second answer beside the result; path_nameisrelative has the same shape.
static_assert(std::is_same<decltype(&path_namehasseparators), short (*)(const char *, short *)>::value,
              "path_namehasseparators");
static_assert(std::is_same<decltype(&path_nameinpath), short (*)(const char *, t_pathid, t_pathid *)>::value,
              "path_nameinpath");
static_assert(std::is_same<decltype(&path_nameisrelative), short (*)(const char *, short *)>::value,
              "path_nameisrelative");
// Hands out the state by pointer. The folder tests expect null for an id that is not a folder, so
// the result needs a check before it is used.
static_assert(std::is_same<decltype(&path_openfolder), t_folderstate *(*)(t_pathid)>::value, "path_openfolder");
// The handle is followed by one more short, while in path_createsysfile the handle is the last
// parameter.
static_assert(std::is_same<decltype(&path_opensysfile), short (*)(const char *, short, t_filehandle *, short)>::value,
              "path_opensysfile");
// The parameters of locatefile_extended with the list to search put in front.
static_assert(std::is_same<decltype(&path_pathlistextendedsearch),
                           short (*)(t_pathlink **, char *, t_pathid *, t_fourcc *, const t_fourcc *, short)>::value,
              "path_pathlistextendedsearch");
static_assert(std::is_same<decltype(&path_printlist), void (*)(t_pathlink **)>::value, "path_printlist");
static_assert(std::is_same<decltype(&path_printnamed), void (*)(const char *)>::value, "path_printnamed");
// Differs from path_removefromlist by the long at the end.
static_assert(std::is_same<decltype(&path_remove), void (*)(t_pathlink **, t_pathid, long)>::value, "path_remove");
static_assert(std::is_same<decltype(&path_removefromlist), void (*)(t_pathlink **, t_pathid)>::value,
              "path_removefromlist");
static_assert(std::is_same<decltype(&path_removenamed), void (*)(long, const char *)>::value, "path_removenamed");
static_assert(std::is_same<decltype(&path_removepath), void (*)(t_pathid)>::value, "path_removepath");
static_assert(std::is_same<decltype(&path_renamefile), short (*)(const char *, t_pathid, const char *)>::value,
              "path_renamefile");
static_assert(std::is_same<decltype(&path_resolvefile), short (*)(char *, t_pathid, t_pathid *)>::value,
              "path_resolvefile");
static_assert(std::is_same<decltype(&path_restoredefault), void (*)(t_pathid)>::value, "path_restoredefault");
// Matches path_findfile from the result id onward, but takes a list in front of the name where
// that function has a single folder after it.
static_assert(std::is_same<decltype(&path_searchfilelist), short (*)(t_pathlink **, char *, t_pathid *, t_fourcc *,
                                                                     const t_fourcc *, t_fourcc, short, short)>::value,
              "path_searchfilelist");
// The variant without a list, and with one short at the end where path_searchfilelist has two.
static_assert(std::is_same<decltype(&path_searchpathname),
                           short (*)(char *, t_pathid *, t_fourcc *, const t_fourcc *, t_fourcc, short)>::value,
              "path_searchpathname");
static_assert(std::is_same<decltype(&path_setdefault), void (*)(t_pathid, long)>::value, "path_setdefault");
static_assert(std::is_same<decltype(&path_sethelppath), void (*)(t_symbol *)>::value, "path_sethelppath");
static_assert(std::is_same<decltype(&path_setpermanent), void (*)(void)>::value, "path_setpermanent");
// Symbols and longs alternate after the first two numbers. The order matters to the compiler only
// where a pointer meets a number; two longs exchanged in a call are not noticed.
static_assert(
    std::is_same<decltype(&path_setprefstring), void (*)(long, long, t_symbol *, long, t_symbol *, long)>::value,
    "path_setprefstring");
// The long and the t_atom * at the end have the shape of the count and arguments given to
// object_method_typed.
static_assert(std::is_same<decltype(&path_setsearchpath), void (*)(long, long, t_atom *)>::value, "path_setsearchpath");
// The last two parameters differ in width, a long and then a short, and must keep that order.
static_assert(std::is_same<decltype(&path_settemp), void (*)(t_pathlink **, t_pathid, long, short)>::value,
              "path_settemp");
// Two buffers are written and no size is passed for either, so the caller has to provide enough
// room for both parts.
static_assert(std::is_same<decltype(&path_splitnames), void (*)(const char *, char *, char *)>::value,
              "path_splitnames");
static_assert(std::is_same<decltype(&path_sysnameinpath), short (*)(const char *, t_pathid *)>::value,
              "path_sysnameinpath");
static_assert(std::is_same<decltype(&path_tempfolder), t_pathid (*)(void)>::value, "path_tempfolder");
static_assert(std::is_same<decltype(&path_toabsolutesystempath), short (*)(t_pathid, const char *, char *)>::value,
              "path_toabsolutesystempath");
static_assert(std::is_same<decltype(&path_tobuffer), t_handle (*)(t_pathlink **)>::value, "path_tobuffer");
static_assert(std::is_same<decltype(&path_tofsref), short (*)(t_pathid, const char *, FSRef *)>::value, "path_tofsref");
// No size goes with the text buffer; the folder tests pass one of MAX_PATH_CHARS.
static_assert(std::is_same<decltype(&path_topathname), short (*)(t_pathid, const char *, char *)>::value,
              "path_topathname");
static_assert(std::is_same<decltype(&path_topotentialname), short (*)(t_pathid, const char *, char *, short)>::value,
              "path_topotentialname");
static_assert(std::is_same<decltype(&path_userdocfolder), t_pathid (*)(void)>::value, "path_userdocfolder");
static_assert(std::is_same<decltype(&path_userfolder), t_pathid (*)(void)>::value, "path_userfolder");
static_assert(std::is_same<decltype(&path_uservylfolder), t_pathid (*)(void)>::value, "path_uservylfolder");
// The text is const, so a caller may read it but not change it in place.
static_assert(std::is_same<decltype(&path_uservylfoldername), const char *(*)(void)>::value, "path_uservylfoldername");
// The functions of this family return t_kernel_err where the path functions return short;
// sysfile_setobject alone has no result.
static_assert(std::is_same<decltype(&sysfile_close), t_kernel_err (*)(t_filehandle)>::value, "sysfile_close");
static_assert(std::is_same<decltype(&sysfile_geteof), t_kernel_err (*)(t_filehandle, t_ptr_size *)>::value,
              "sysfile_geteof");
// The same type as the name without the suffix, so sizes are no narrower in the plain form. This
// holds for each pair of this kind below.
static_assert(std::is_same<decltype(&sysfile_geteof_64), t_kernel_err (*)(t_filehandle, t_ptr_size *)>::value,
              "sysfile_geteof_64");
static_assert(std::is_same<decltype(&sysfile_getpos), t_kernel_err (*)(t_filehandle, t_ptr_size *)>::value,
              "sysfile_getpos");
static_assert(std::is_same<decltype(&sysfile_getpos_64), t_kernel_err (*)(t_filehandle, t_ptr_size *)>::value,
              "sysfile_getpos_64");
// A handle knows its own size, so none is passed; sysfile_openptrsize has to be told the length of
// its plain block.
static_assert(std::is_same<decltype(&sysfile_openhandle), t_kernel_err (*)(t_handle, long, t_filehandle *)>::value,
              "sysfile_openhandle");
static_assert(
    std::is_same<decltype(&sysfile_openptrsize), t_kernel_err (*)(char *, t_ptr_size, long, t_filehandle *)>::value,
    "sysfile_openptrsize");
// The count is passed by address, so the function can write it back as well as read it. A caller
// needs a variable and not a constant.
static_assert(std::is_same<decltype(&sysfile_read), t_kernel_err (*)(t_filehandle, t_ptr_size *, void *)>::value,
              "sysfile_read");
static_assert(std::is_same<decltype(&sysfile_readnocache), t_kernel_err (*)(t_filehandle, t_ptr_size *, void *)>::value,
              "sysfile_readnocache");
// Takes the handle by value: the text goes into a handle the caller already owns, which can be
// resized without a change of the handle itself.
static_assert(
    std::is_same<decltype(&sysfile_readtextfile), t_kernel_err (*)(t_filehandle, t_handle, t_ptr_size, long)>::value,
    "sysfile_readtextfile");
// Takes the address of a handle, so the function can give the caller a new one.
static_assert(std::is_same<decltype(&sysfile_readtohandle), t_kernel_err (*)(t_filehandle, t_handle *)>::value,
              "sysfile_readtohandle");
static_assert(std::is_same<decltype(&sysfile_readtoptr), t_kernel_err (*)(t_filehandle, char **)>::value,
              "sysfile_readtoptr");
// The new size is passed by value, while sysfile_geteof returns the size through a pointer.
static_assert(std::is_same<decltype(&sysfile_seteof), t_kernel_err (*)(t_filehandle, t_ptr_size)>::value,
              "sysfile_seteof");
static_assert(std::is_same<decltype(&sysfile_seteof_64), t_kernel_err (*)(t_filehandle, t_ptr_size)>::value,
              "sysfile_seteof_64");
static_assert(std::is_same<decltype(&sysfile_setobject), void (*)(t_filehandle, t_object *)>::value,
              "sysfile_setobject");
// The long comes before the offset, and the offset is a t_ptr_int where sysfile_getpos reports a
// t_ptr_size.
static_assert(std::is_same<decltype(&sysfile_setpos), t_kernel_err (*)(t_filehandle, long, t_ptr_int)>::value,
              "sysfile_setpos");
static_assert(std::is_same<decltype(&sysfile_setpos_64), t_kernel_err (*)(t_filehandle, long, t_ptr_int)>::value,
              "sysfile_setpos_64");
// Source and destination are both t_filehandle, so a call with the two exchanged compiles.
static_assert(
    std::is_same<decltype(&sysfile_spoolcopy), t_kernel_err (*)(t_filehandle, t_filehandle, t_ptr_size)>::value,
    "sysfile_spoolcopy");
static_assert(
    std::is_same<decltype(&sysfile_spoolcopy_64), t_kernel_err (*)(t_filehandle, t_filehandle, t_ptr_size)>::value,
    "sysfile_spoolcopy_64");
// Two values of the same type stand side by side, so their order too rests with the caller.
static_assert(std::is_same<decltype(&sysfile_subfile), t_kernel_err (*)(t_filehandle, t_ptr_size, t_ptr_size)>::value,
              "sysfile_subfile");
static_assert(
    std::is_same<decltype(&sysfile_subfile_64), t_kernel_err (*)(t_filehandle, t_ptr_size, t_ptr_size)>::value,
    "sysfile_subfile_64");
// The data is const here and writable in sysfile_read; the count is passed by address in both.
static_assert(std::is_same<decltype(&sysfile_write), t_kernel_err (*)(t_filehandle, t_ptr_size *, const void *)>::value,
              "sysfile_write");
static_assert(
    std::is_same<decltype(&sysfile_writenocache), t_kernel_err (*)(t_filehandle, t_ptr_size *, const void *)>::value,
    "sysfile_writenocache");
// Has no size parameter, unlike sysfile_readtextfile, since the handle brings its own.
static_assert(std::is_same<decltype(&sysfile_writetextfile), t_kernel_err (*)(t_filehandle, t_handle, long)>::value,
              "sysfile_writetextfile");
