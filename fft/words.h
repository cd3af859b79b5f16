#pragma once
// The transform's texts (a spectrum file's read errors, a comparison's form, the table's sign)
// in the program's language. The transform is written in Japanese, the source language, and
// knows no catalog: the program that uses it gives it the framework's translation once, before
// its first text.
#include <initializer_list>
#include <string>

namespace fft {

// The translation of a source text; the source itself when there is none.
using Translation = const char* (*)(const char*);
void SetTranslation(Translation translate);

// The text lpszSource in the program's language.
const char* Tr(const char* lpszSource);

// The text lpszForm in the program's language with "%1" to "%9" replaced by the arguments, in
// one pass (an argument that holds "%2" stays as it is).
std::string Words(const char* lpszForm, std::initializer_list<std::string> args = {});

} // namespace fft
