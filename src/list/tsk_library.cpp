#include "list/tsk_library.h"

#include <dlfcn.h>

namespace morvantic::list {

namespace {

struct Loaded {
  TskLibrary functions;
  std::string why;  // empty when every function was found
};

Loaded load() {
  Loaded loaded;
  void* library = ::dlopen(MORVANTIC_TSK_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = ::dlerror();
    loaded.why = std::string("The Sleuth Kit's library cannot be loaded: ") +
                 (error != nullptr ? error : MORVANTIC_TSK_SONAME);
    return loaded;
  }
  // The library stays loaded to the end of the process.
#define MORVANTIC_TSK_FIND(name)                                                        \
  loaded.functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name)); \
  if (loaded.functions.name == nullptr && loaded.why.empty())                           \
    loaded.why = "The Sleuth Kit's library has no " #name;
  MORVANTIC_TSK_FUNCTIONS(MORVANTIC_TSK_FIND)
#undef MORVANTIC_TSK_FIND
  return loaded;
}

const Loaded& loadedOnce() {
  static const Loaded loaded = load();
  return loaded;
}

}  // namespace

const TskLibrary* loadTskLibrary(std::string& why) {
  const Loaded& loaded = loadedOnce();
  if (!loaded.why.empty()) {
    why = loaded.why;
    return nullptr;
  }
  return &loaded.functions;
}

const TskLibrary& tsk() {
  return loadedOnce().functions;
}

}  // namespace morvantic::list
