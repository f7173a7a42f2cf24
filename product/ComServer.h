#pragma once
// The one class that a demo COM module registers. Each module defines
// kServedClass; the shared exports register it under HKEY_CLASSES_ROOT.

struct ComClass {
    const wchar_t* clsid; // in braces, as the registry spells it
    const wchar_t* name;
    const wchar_t* threadingModel;
};

extern const ComClass kServedClass;

// While an event of this name exists unsignalled, DllRegisterServer waits
// for it (tests see setup at the registration step that way).
inline constexpr wchar_t kHoldRegistrationEvent[] = L"VidoraHoldRegistration";
