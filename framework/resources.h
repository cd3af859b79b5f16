#pragma once
// The program's resources as the framework reads them: tables of data looked up by number.
// The program registers its resource module once, before the application starts; the
// framework's own strings come after the program's in every look-up.

#include <cstddef>

#include "framework/types.h"

struct AFX_STRING_ENTRY {
    UINT nID;
    const char* lpszText;
};

struct AFX_RESOURCE_MODULE {
    const AFX_STRING_ENTRY* pStrings{nullptr};
    std::size_t nStrings{0};
};

// Makes pModule the program's resources; returns TRUE so that it can initialise a constant.
BOOL AfxRegisterResources(const AFX_RESOURCE_MODULE* pModule);
const AFX_RESOURCE_MODULE* AfxGetResources();

// The text of string-table row nID, the program's first, then the framework's own; null when
// neither has the row.
const char* AfxFindString(UINT nID);
