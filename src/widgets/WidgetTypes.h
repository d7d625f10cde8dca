#pragma once

namespace hw {

class TypeRegistry;

// Registers the component types of this part of the game with the reflection registry.
void RegisterWidgetTypes(TypeRegistry& types);

}  // namespace hw
