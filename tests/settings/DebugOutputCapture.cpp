#include "DebugOutputCapture.h"

DebugOutputCapture* DebugOutputCapture::s_active = nullptr;

DebugOutputCapture::DebugOutputCapture()
    : m_handler(AddVectoredExceptionHandler(1, onException))
{
    s_active = this;
}

DebugOutputCapture::~DebugOutputCapture()
{
    RemoveVectoredExceptionHandler(m_handler);
    s_active = nullptr;
}

// Wide writes reach the narrow form as well (the system converts them), so
// only the narrow one is recorded, once per write.
LONG CALLBACK DebugOutputCapture::onException(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (s_active && record.ExceptionCode == DBG_PRINTEXCEPTION_C && record.NumberParameters >= 2) {
        const auto* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
        const size_t length = record.ExceptionInformation[0];
        if (text && length > 0)
            s_active->m_text.append(text, length - 1);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}
