// Hands the built-in writers to the input component's table.
#pragma once

namespace ox {

void RegisterBuiltinWriters();

}  // namespace ox
