// Test entry for the Windows test programs: no error dialogs, so that a
// crashing test fails instead of waiting for a person.
#include <gtest/gtest.h>

#include <windows.h>

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
