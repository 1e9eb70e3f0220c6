#pragma once

#include <tsk/libtsk.h>

#include <string>

namespace morvantic::list {

// The functions of The Sleuth Kit's library that the lister calls, each under its own name.
struct TskLibrary {
  decltype(&::tsk_error_get) tsk_error_get = nullptr;
  decltype(&::tsk_error_reset) tsk_error_reset = nullptr;
  decltype(&::tsk_error_set_errno) tsk_error_set_errno = nullptr;
  decltype(&::tsk_error_set_errstr) tsk_error_set_errstr = nullptr;
  decltype(&::tsk_img_open_external) tsk_img_open_external = nullptr;
  decltype(&::tsk_img_open_utf8_sing) tsk_img_open_utf8_sing = nullptr;
  decltype(&::tsk_img_close) tsk_img_close = nullptr;
  decltype(&::tsk_img_read) tsk_img_read = nullptr;
  decltype(&::tsk_vs_open) tsk_vs_open = nullptr;
  decltype(&::tsk_vs_close) tsk_vs_close = nullptr;
  decltype(&::tsk_vs_part_get) tsk_vs_part_get = nullptr;
  decltype(&::tsk_fs_open_img) tsk_fs_open_img = nullptr;
  decltype(&::tsk_fs_open_vol) tsk_fs_open_vol = nullptr;
  decltype(&::tsk_fs_close) tsk_fs_close = nullptr;
  decltype(&::tsk_fs_read) tsk_fs_read = nullptr;
  decltype(&::tsk_fs_dir_open_meta) tsk_fs_dir_open_meta = nullptr;
  decltype(&::tsk_fs_dir_close) tsk_fs_dir_close = nullptr;
  decltype(&::tsk_fs_dir_getsize) tsk_fs_dir_getsize = nullptr;
  decltype(&::tsk_fs_dir_get) tsk_fs_dir_get = nullptr;
  decltype(&::tsk_fs_dir_get_name) tsk_fs_dir_get_name = nullptr;
  decltype(&::tsk_fs_file_open_meta) tsk_fs_file_open_meta = nullptr;
  decltype(&::tsk_fs_file_read) tsk_fs_file_read = nullptr;
  decltype(&::tsk_fs_file_close) tsk_fs_file_close = nullptr;
};

// Loads the library the first time a disk image is to be opened, so that a listing without
// images neither maps it nor the three dozen libraries it brings (some 9 MB and 14 ms at each
// start); none, with the reason, where it cannot be loaded. Later calls give the same answer.
const TskLibrary* loadTskLibrary(std::string& why);

// In a process that cannot load the library (a reader under its filter): the call that
// loadTskLibrary makes in place of loading it, when it was not loaded before; the call does not
// return. A process that had it loaded before goes on using it.
void whenTskLibraryCannotLoad(void (*instead)());

// The library once loadTskLibrary has given it: only code that runs on an opened image calls
// this.
const TskLibrary& tsk();

}  // namespace morvantic::list
