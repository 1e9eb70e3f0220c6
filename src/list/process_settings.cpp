/*
 * Changes locale and time zone state that the whole process shares, so call both functions at
 * startup.
 */
#include "list/process_settings.h"

#include <stdlib.h>

#include <clocale>
#include <ctime>
#include <initializer_list>

namespace morvantic::list {

bool useUtf8CharacterType() {
  // Hosts name this locale differently; the first name accepted stays in effect.
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) != nullptr) return true;
  return false;
}

void nameTheHostsTimeZone() {
  if (::getenv("TZ") != nullptr) return;
  ::setenv("TZ", ":/etc/localtime", 1);
  ::tzset();
}

}  // namespace morvantic::list
