#pragma once
// A run of the framework without a screen, for the companion tools and the benchmarks:
// while a CHeadlessSession lives, device contexts over images and picture files work, fonts
// are found and message boxes go to their sink (or to standard error). It makes Qt's
// offscreen GUI application, whatever display the environment names. One per process, made
// and destroyed on the main thread; the program's own command line is left alone.

#include <memory>

class CHeadlessSession {
public:
    explicit CHeadlessSession(const char* lpszProgramName);
    ~CHeadlessSession();
    CHeadlessSession(const CHeadlessSession&) = delete;
    CHeadlessSession& operator=(const CHeadlessSession&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
