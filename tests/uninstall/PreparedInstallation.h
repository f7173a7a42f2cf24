#pragma once
// An installation of the product made the way the installer makes one,
// without running it: the payload's files unpacked into a folder, the video
// filter and the dumper registered with regsvr32, and the registration that
// the setup window writes at its end (registry, uninstall entry, URL
// protocol, file types, shortcuts), through the same system library. The
// product's own data is planted in its application-data folder.

#include <string>

class PreparedInstallation {
public:
    struct Options {
        bool launchAtLogon = true;
        bool defaultPlayer = true;
    };

    // `folder` ends with a backslash. True when every file arrived and the
    // registration ran.
    static bool create(const std::wstring& folder, Options options);

    // A file of the product's own data, which stays unless the user asks for
    // it to go.
    static std::wstring userDataFile();
};
