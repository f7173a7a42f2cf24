/*
 * Supplies the class data that the shared registration exports write for this module.
 */
#include "product/ComServer.h"

const ComClass kServedClass = {L"{E55DD8D9-2814-4D64-B156-661162AAC28F}", L"Vidora Dumper", L"Both"};
