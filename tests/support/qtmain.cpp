/*
 * Sets up one QApplication for the tests, offscreen unless the environment already names a
 * platform, then runs them.
 */
#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

#include "framework/window/shellnative.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    afx::ShowBoxesOnScreen();
    return RUN_ALL_TESTS();
}
