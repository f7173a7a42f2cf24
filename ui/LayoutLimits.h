#pragma once
// The size that stands for "unbounded" when a panel measures its children
// without a limit in one or both directions.

constexpr int kUnboundedSize = 65536;
