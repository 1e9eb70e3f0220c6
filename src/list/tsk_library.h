#pragma once

#include <tsk/libtsk.h>

#include <string>

namespace morvantic::list {

// The functions of The Sleuth Kit's library that the lister calls.
#define MORVANTIC_TSK_FUNCTIONS(F)                                                            \
  F(tsk_error_get)                                                                            \
  F(tsk_error_reset)                                                                          \
  F(tsk_error_set_errno)                                                                      \
  F(tsk_error_set_errstr)                                                                     \
  F(tsk_img_open_external) F(tsk_img_open_utf8_sing) F(tsk_img_close) F(tsk_img_read)         \
      F(tsk_vs_open) F(tsk_vs_close) F(tsk_vs_part_get) F(tsk_fs_open_img) F(tsk_fs_open_vol) \
          F(tsk_fs_close) F(tsk_fs_read) F(tsk_fs_dir_open_meta) F(tsk_fs_dir_close)          \
              F(tsk_fs_dir_getsize) F(tsk_fs_dir_get) F(tsk_fs_dir_get_name)                  \
                  F(tsk_fs_file_open_meta) F(tsk_fs_file_read) F(tsk_fs_file_close)

// The library's functions, each under its own name.
struct TskLibrary {
#define MORVANTIC_TSK_POINTER(name) decltype(&::name) name = nullptr;
  MORVANTIC_TSK_FUNCTIONS(MORVANTIC_TSK_POINTER)
#undef MORVANTIC_TSK_POINTER
};

// Loads the library the first time a disk image is to be opened, so that a listing without
// images neither maps it nor the three dozen libraries it brings (some 9 MB and 14 ms at each
// start); none, with the reason, where it cannot be loaded. Later calls give the same answer.
const TskLibrary* loadTskLibrary(std::string& why);

// The library once loadTskLibrary has given it: only code that runs on an opened image calls
// this.
const TskLibrary& tsk();

}  // namespace morvantic::list
