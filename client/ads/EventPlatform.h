// The analytics back-ends an event can be sent to.
#pragma once

enum class EventPlatform : int { All = 0, AF = 1, GA = 2, FB = 3, UM = 4 };
