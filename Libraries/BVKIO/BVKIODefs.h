// The export macro of the geometry-file library. Its classes are exported as a Windows DLL
// exports them; on Linux the library is built with hidden visibility and the macro makes the
// exported classes visible again. Callers see the same declaration.
#pragma once

#ifndef BVKIO_API
#define BVKIO_API __attribute__((visibility("default")))
#endif
