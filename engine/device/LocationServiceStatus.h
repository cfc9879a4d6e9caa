/*
 * Lists the states that LocationService::status() derives from its flags.
 */
#pragma once

namespace engine {

enum class LocationServiceStatus { Stopped, Initializing, Running, Failed };

}  // namespace engine
