#pragma once
// The shipped data files as the program's own reader reads them, for the tests that link the
// program.

#include "tests/core/coretest.h"
#include "tests/core/transformdata.h"
#include "view/tavrelview.h"

namespace coretest {

// A shipped data file of data/, read by the view's reader (which must show no box).
inline Buffer ShippedFile(const char* name)
{
    Buffer b(FFT_SIZE);
    const BoxRecorder recorder;
    CTavrelView view;
    view.ReadDataFile((SourceDir() / "data" / name).string().c_str(), b.data());
    EXPECT_TRUE(recorder.boxes().empty()) << "data/" << name << " could not be read";
    return b;
}

} // namespace coretest
