#pragma once

#include <memory>

class FMachine;
class UNetDriver;

// The network driver of a machine, over the transport its settings choose.
std::unique_ptr<UNetDriver> CreateNetDriver(FMachine& Machine);
