#pragma once
// CString: a text that owns its characters, held as UTF-8 (this platform's multibyte
// character set). It reads as a C string, concatenates with + and compares by content.

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/core/types.h"

class CString {
public:
    CString() = default;
    CString(const char* psz) : m_str(psz != nullptr ? psz : "") {}
    CString(std::string_view sv) : m_str(sv) {}
    CString(std::string s) : m_str(std::move(s)) {}

    // The text as a C string; valid while this CString lives unchanged.
    operator const char*() const noexcept { return m_str.c_str(); }
    const char* GetString() const noexcept { return m_str.c_str(); }
    const std::string& str() const noexcept { return m_str; }

    // Length in bytes of the UTF-8 text.
    int GetLength() const noexcept { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const noexcept { return m_str.empty() ? TRUE : FALSE; }
    void Empty() noexcept { m_str.clear(); }

    // Loads a row of the string table (the program's, then the framework's own); FALSE and
    // an empty text when there is no such row.
    BOOL LoadString(UINT nID);

    CString& operator+=(const CString& rhs)
    {
        m_str += rhs.m_str;
        return *this;
    }
    CString& operator+=(const char* rhs)
    {
        if (rhs != nullptr)
            m_str += rhs;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char* b) { return CString(a) += b; }
    friend CString operator+(const char* a, const CString& b) { return CString(a) += b; }
    friend bool operator==(const CString& a, const CString& b) noexcept { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) noexcept { return a.m_str == (b != nullptr ? b : ""); }

private:
    std::string m_str;
};
