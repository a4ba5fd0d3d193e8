#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Component;

// The component's fields as a JSON object (references as node names), for traces.
nlohmann::json fieldsToJson(Component& c);

} // namespace engine
