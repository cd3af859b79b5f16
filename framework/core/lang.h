#pragma once
// The language of the program's texts. Japanese is the source: every text in the program and
// its resources is written in Japanese, and an English catalog (a gettext message catalog,
// po/en.po compiled into tavrel.mo) gives each of them in English. English is chosen only by
// an English messages locale; any other locale, C and POSIX among them, keeps Japanese.

#include <initializer_list>
#include <string>

enum class AfxLanguage { japanese, english };

// The language of this run: chosen from the environment on first use (LANGUAGE, then
// LC_ALL, LC_MESSAGES and LANG, as gettext reads them), and kept.
AfxLanguage AfxGetLanguage();
// Chooses the language in place of the environment (for a test); loads its catalog.
void AfxSetLanguage(AfxLanguage language);
// The language that these environment values choose (null for one not set).
AfxLanguage AfxLanguageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                       const char* lang);

// The text in this run's language: in Japanese the source itself, the same pointer; in
// English its translation from the catalog, or the source when the catalog has none (a text
// added since the catalog was last translated). The result lives as long as the program.
const char* AfxTr(const char* lpszSource) __attribute__((format_arg(1)));

// The text lpszForm in this run's language (AfxTr) with "%1" to "%9" replaced by the
// arguments, in one pass (an argument that holds "%2" stays as it is).
std::string AfxWords(const char* lpszForm, std::initializer_list<std::string> args);

// Where the English catalog was read from; empty when none was found or it is unreadable.
const char* AfxCatalogPath();
// The number of translations in the English catalog (0 without one).
unsigned AfxCatalogSize();
