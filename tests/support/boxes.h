#pragma once
// The message boxes that the program shows, recorded instead of put on a screen: for tests
// that run without one (the headless renderer's, the document's, the profile's) and for
// those that only need to know what a box said.

#include <ostream>
#include <string>
#include <vector>

#include "framework/core/msgbox.h"

namespace testsupport {

// One message box as the user would have seen it.
struct Box {
    std::string text;
    UINT type{0};
    friend bool operator==(const Box&, const Box&) = default;
    friend void PrintTo(const Box& box, std::ostream* os) { *os << "{\"" << box.text << "\", " << box.type << "}"; }
};

// Takes every message box shown while it lives (or until Stop), each answered with OK; the
// sink that was installed before comes back at the end. What it took stays readable.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const std::vector<Box>& boxes() const { return m_boxes; }
    // The boxes' texts alone, in the order they were shown.
    const std::vector<std::string>& texts() const { return m_texts; }
    void clear();
    // Gives the boxes back to the sink installed before; the record stays.
    void Stop();

private:
    std::vector<Box> m_boxes;
    std::vector<std::string> m_texts;
    AfxMessageSink m_old;
    bool m_bStopped{false};
};

} // namespace testsupport
