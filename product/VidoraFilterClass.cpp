/*
 * Supplies the CLSID, name and threading model of a COM class.
 */
#include "product/ComServer.h"

const ComClass kServedClass = {L"{8035075E-1767-47F0-83AD-DCA17E4686E4}", L"Vidora Video Filter", L"Both"};
