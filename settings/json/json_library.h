#pragma once

// picojson, the JSON library, without the standard console streams.

// picojson includes <iostream> but uses only the stream classes. With the GNU library every file that
// includes <iostream> gets a static initialiser that sets up cin, cout and the locale before main, which
// the server would run at every start without ever using them.
#include <istream>
#include <iterator>
#include <ostream>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1  // the library's own include guard: picojson's <iostream> adds nothing
#include "picojson.h"
#undef _GLIBCXX_IOSTREAM  // a later <iostream> in the same file still declares the console streams
#else
#include "picojson.h"
#endif
