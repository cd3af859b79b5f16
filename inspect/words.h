#pragma once
// The inspection model's texts in the program's language. The model is written in Japanese,
// the source language, and knows no catalog: it speaks through the transform's words
// (fft/words.h), to which the program that uses it gives the framework's translation once,
// before its first text.
#include <initializer_list>
#include <string>

namespace inspect {

// The text lpszSource in the program's language (a printf form among them).
const char* Tr(const char* lpszSource) __attribute__((format_arg(1)));

// The text lpszForm in the program's language with "%1" to "%9" replaced by the arguments, in
// one pass (fft::Words).
std::string Words(const char* lpszForm, std::initializer_list<std::string> args = {});

} // namespace inspect
