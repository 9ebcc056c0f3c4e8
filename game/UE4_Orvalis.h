#pragma once

class FTypeRegistry;

// Hands the game module to the engine: the project name, the module, and its classes, enumerations, records and
// the names of its content events and remote calls, in the order the engine expects them. Runs at load for the
// program's registry; a test can run it against a registry of its own.
void RegisterUE4_OrvalisModule(FTypeRegistry& Registry);
