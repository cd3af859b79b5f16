#pragma once
// The inspection model's texts in the program's language. The model is written in Japanese,
// the source language, and knows no catalog: the program that uses it (the window program,
// the renderer) gives it the framework's translation once, before its first text.
#include <initializer_list>
#include <string>

namespace inspect {

// The translation of a source text; the source itself when there is none.
using Translation = const char* (*)(const char*);
void SetTranslation(Translation translate);

// The text lpszSource in the program's language (a printf form among them).
const char* Tr(const char* lpszSource) __attribute__((format_arg(1)));

// The text lpszForm in the program's language with "%1" to "%9" replaced by the arguments, in
// one pass.
std::string Words(const char* lpszForm, std::initializer_list<std::string> args = {});

} // namespace inspect
