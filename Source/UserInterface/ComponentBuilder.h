#pragma once
// Constructs one component type; registered with the UI manager under the type's name.

namespace Ombrel
{

class Component;

class ComponentBuilder
{
public:
    // A new component of the builder's type with its built-in property values.
    virtual Component* Create() = 0;
    // A new component of the builder's type copied from original, which is of that type.
    virtual Component* Duplicate(Component* original) = 0;
};

} // namespace Ombrel
