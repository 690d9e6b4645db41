#pragma once

// The one way to pass an HRESULT failure on at the COM boundary.

#include <windows.h>

// Returns the HRESULT of `expr` from the calling function when it is a failure.
#define FOLIO_RETURN_IF_FAILED(expr)          \
    do {                                      \
        const HRESULT folio_result_ = (expr); \
        if (FAILED(folio_result_)) {          \
            return folio_result_;             \
        }                                     \
    } while (false)

// Returns `hr` from the calling function when `condition` holds.
#define FOLIO_RETURN_HR_IF(hr, condition) \
    do {                                  \
        if (condition) {                  \
            return (hr);                  \
        }                                 \
    } while (false)
