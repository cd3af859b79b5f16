/*
 * Files each box in two parallel lists through a sink that captures this, which is why the
 * destructor has to take the sink out.
 */
#include "tests/support/boxes.h"

#include <utility>

namespace testsupport {

BoxRecorder::BoxRecorder()
    : m_old(AfxSetMessageSink([this](const CString& text, UINT nType) {
          m_boxes.push_back({text.str(), nType});
          m_texts.push_back(text.str());
          return IDOK;
      }))
{
}

BoxRecorder::~BoxRecorder() { Stop(); }

void BoxRecorder::clear()
{
    m_boxes.clear();
    m_texts.clear();
}

void BoxRecorder::Stop()
{
    // A second call would install the moved-from sink.
    if (m_bStopped)
        return;
    m_bStopped = true;
    AfxSetMessageSink(std::move(m_old));
}

} // namespace testsupport
