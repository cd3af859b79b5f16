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

// Takes every message box shown while it lives, each answered with OK; the sink that was
// installed before comes back at the end.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const std::vector<Box>& boxes() const { return m_boxes; }
    // The boxes' texts alone, in the order they were shown.
    std::vector<std::string> texts() const;
    void clear() { m_boxes.clear(); }

private:
    std::vector<Box> m_boxes;
    AfxMessageSink m_old;
};

} // namespace testsupport
