#pragma once

// The run-time error and the break code belong to the platform, which raises them for failed
// host calls and the break key; the layers above reach them through this header as before.
#include "platform/run_time_error.hpp"
