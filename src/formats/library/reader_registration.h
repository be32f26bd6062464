// Hands the built-in readers to the input component's table.
#pragma once

namespace ox {

void RegisterBuiltinReaders();

}  // namespace ox
