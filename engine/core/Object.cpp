/*
 * Gives each object a process-wide instance id, counting up from 1.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> g_NextInstanceId{1};
}

Object::Object(std::string name) : m_Name(std::move(name)), m_InstanceId(g_NextInstanceId++) {}

}  // namespace engine
