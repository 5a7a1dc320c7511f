// The builders of the framework's component types, one program-wide object each,
// registering with the UI manager in this order before the program's main function runs.

#include "Source/UserInterface/ComponentBuilder.h"
#include "Source/UserInterface/ComponentButton.h"
#include "Source/UserInterface/ComponentButtonRadio.h"
#include "Source/UserInterface/ComponentButtonToggle.h"
#include "Source/UserInterface/ComponentContainer.h"
#include "Source/UserInterface/ComponentDialog.h"
#include "Source/UserInterface/ComponentFilmStrip.h"
#include "Source/UserInterface/ComponentList.h"
#include "Source/UserInterface/ComponentListCell.h"
#include "Source/UserInterface/ComponentListItem.h"
#include "Source/UserInterface/ComponentModel.h"
#include "Source/UserInterface/ComponentQuad.h"
#include "Source/UserInterface/ComponentScreen.h"
#include "Source/UserInterface/ComponentScrollingList.h"
#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/ComponentTextInput.h"
#include "Source/UserInterface/ComponentTexture.h"
#include "Source/UserInterface/ComponentVisual.h"
#include "Source/UserInterface/ComponentVisualGroup.h"
#include "Source/UserInterface/ComponentWindow.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

// Each use defines a builder class and one global instance. The instance's constructor registers
// it under the class name, spelled as a string by #Class, so UserInterfaceManager::GetInstance is
// called during static initialisation. Create uses the default constructor. Duplicate uses the
// copy constructor after a static_cast, so original must really be a Class.
#define OMBREL_COMPONENT_BUILDER(Suffix, Class)                                                                        \
    class ComponentBuilder_##Suffix : public ComponentBuilder                                                          \
    {                                                                                                                  \
    public:                                                                                                            \
        ComponentBuilder_##Suffix() { UserInterfaceManager::GetInstance()->RegisterComponentDefinition(#Class, this); } \
        Component* Create() override { return new Class(); }                                                          \
        Component* Duplicate(Component* original) override { return new Class(*static_cast<Class*>(original)); }     \
    };                                                                                                                 \
    ComponentBuilder_##Suffix componentBuilder_##Suffix;

// The empty first argument gives the base type's builder the names ComponentBuilder_ and
// componentBuilder_. Within this one file, globals are initialised in the order written, which
// sets the registration order. The language sets no order against globals defined in other files.
OMBREL_COMPONENT_BUILDER(, Component)
OMBREL_COMPONENT_BUILDER(Visual, ComponentVisual)
OMBREL_COMPONENT_BUILDER(Texture, ComponentTexture)
OMBREL_COMPONENT_BUILDER(Window, ComponentWindow)
OMBREL_COMPONENT_BUILDER(Model, ComponentModel)
OMBREL_COMPONENT_BUILDER(Quad, ComponentQuad)
OMBREL_COMPONENT_BUILDER(Text, ComponentText)
OMBREL_COMPONENT_BUILDER(Button, ComponentButton)
OMBREL_COMPONENT_BUILDER(ButtonToggle, ComponentButtonToggle)
OMBREL_COMPONENT_BUILDER(ButtonRadio, ComponentButtonRadio)
OMBREL_COMPONENT_BUILDER(ScrollingList, ComponentScrollingList)
OMBREL_COMPONENT_BUILDER(TextInput, ComponentTextInput)
OMBREL_COMPONENT_BUILDER(VisualGroup, ComponentVisualGroup)
OMBREL_COMPONENT_BUILDER(Screen, ComponentScreen)
OMBREL_COMPONENT_BUILDER(Container, ComponentContainer)
OMBREL_COMPONENT_BUILDER(ListCell, ComponentListCell)
OMBREL_COMPONENT_BUILDER(ListItem, ComponentListItem)
OMBREL_COMPONENT_BUILDER(List, ComponentList)
OMBREL_COMPONENT_BUILDER(Dialog, ComponentDialog)
OMBREL_COMPONENT_BUILDER(FilmStrip, ComponentFilmStrip)

#undef OMBREL_COMPONENT_BUILDER

// The static library keeps this object file, and so the builders, only when something
// refers to it: the manager's set-up calls this.
void ComponentBuilders_Link() {}

} // namespace Ombrel
