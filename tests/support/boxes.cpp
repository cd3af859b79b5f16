#include "tests/support/boxes.h"

#include <utility>

namespace testsupport {

BoxRecorder::BoxRecorder()
    : m_old(AfxSetMessageSink([this](const CString& text, UINT nType) {
          m_boxes.push_back({text.str(), nType});
          return IDOK;
      }))
{
}

BoxRecorder::~BoxRecorder() { AfxSetMessageSink(std::move(m_old)); }

std::vector<std::string> BoxRecorder::texts() const
{
    std::vector<std::string> out;
    for (const Box& box : m_boxes)
        out.push_back(box.text);
    return out;
}

} // namespace testsupport
