/*
 * Loads The Sleuth Kit's library at run time and gathers its functions in one table that lasts as
 * long as the process. Every way to the table goes through loadedOnce, whose static keeps the
 * outcome of the single attempt, be it success or failure. A call set by whenTskLibraryCannotLoad
 * matters only before that attempt, so a process forked after loading goes on with the table it
 * inherited.
 */
#include "list/tsk_library.h"

#include <dlfcn.h>

namespace morvantic::list {

namespace {

struct Loaded {
  TskLibrary functions;
  std::string why;  // empty when every function was found
};

// Points the function at the library's symbol of the name; notes the first one missing.
template <typename Function>
void find(void* library, const char* name, Function& function, std::string& why) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  // Later lookups still run after a miss, but the reason keeps naming the first function missing.
  if (function == nullptr && why.empty())
    why = std::string("The Sleuth Kit's library has no ") + name;
}

Loaded load() {
  Loaded loaded;
  // The library stays loaded to the end of the process.
  void* library = ::dlopen(MORVANTIC_TSK_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror gives its message only once and may give null; the library's file name then stands
    // in for it.
    const char* error = ::dlerror();
    loaded.why = std::string("The Sleuth Kit's library cannot be loaded: ") +
                 (error != nullptr ? error : MORVANTIC_TSK_SONAME);
    return loaded;
  }
  TskLibrary& f = loaded.functions;
  std::string& why = loaded.why;
  find(library, "tsk_error_get", f.tsk_error_get, why);
  find(library, "tsk_error_reset", f.tsk_error_reset, why);
  find(library, "tsk_error_set_errno", f.tsk_error_set_errno, why);
  find(library, "tsk_error_set_errstr", f.tsk_error_set_errstr, why);
  find(library, "tsk_img_open_external", f.tsk_img_open_external, why);
  find(library, "tsk_img_open_utf8_sing", f.tsk_img_open_utf8_sing, why);
  find(library, "tsk_img_close", f.tsk_img_close, why);
  find(library, "tsk_img_read", f.tsk_img_read, why);
  find(library, "tsk_vs_open", f.tsk_vs_open, why);
  find(library, "tsk_vs_close", f.tsk_vs_close, why);
  find(library, "tsk_vs_part_get", f.tsk_vs_part_get, why);
  find(library, "tsk_fs_open_img", f.tsk_fs_open_img, why);
  find(library, "tsk_fs_open_vol", f.tsk_fs_open_vol, why);
  find(library, "tsk_fs_close", f.tsk_fs_close, why);
  find(library, "tsk_fs_read", f.tsk_fs_read, why);
  find(library, "tsk_fs_dir_open_meta", f.tsk_fs_dir_open_meta, why);
  find(library, "tsk_fs_dir_close", f.tsk_fs_dir_close, why);
  find(library, "tsk_fs_dir_getsize", f.tsk_fs_dir_getsize, why);
  find(library, "tsk_fs_dir_get", f.tsk_fs_dir_get, why);
  find(library, "tsk_fs_dir_get_name", f.tsk_fs_dir_get_name, why);
  find(library, "tsk_fs_file_open_meta", f.tsk_fs_file_open_meta, why);
  find(library, "tsk_fs_file_read", f.tsk_fs_file_read, why);
  find(library, "tsk_fs_file_close", f.tsk_fs_file_close, why);
  return loaded;
}

// Whether loading was tried (it is tried once), and what to do in its place where it cannot be.
bool tried = false;
void (*cannotLoad)() = nullptr;

const Loaded& loadedOnce() {
  // This must come before the static below, whose first use loads the library. The separate flag
  // is needed because a static cannot be asked whether it has been set up.
  if (!tried && cannotLoad != nullptr) cannotLoad();
  tried = true;
  static const Loaded loaded = load();
  return loaded;
}

}  // namespace

const TskLibrary* loadTskLibrary(std::string& why) {
  const Loaded& loaded = loadedOnce();
  // A single missing function refuses the whole library, so a caller given the table can use each
  // pointer without testing it.
  if (!loaded.why.empty()) {
    why = loaded.why;
    return nullptr;
  }
  return &loaded.functions;
}

// Takes effect only when set before the first call of loadTskLibrary or tsk; null restores
// ordinary loading.
void whenTskLibraryCannotLoad(void (*instead)()) {
  cannotLoad = instead;
}

// No reason is reported here and the pointers are null after a failed load, so loadTskLibrary must
// have given a table first.
const TskLibrary& tsk() {
  return loadedOnce().functions;
}

}  // namespace morvantic::list
