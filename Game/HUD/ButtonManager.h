#pragma once
// An ordered list of buttons that it owns, updated and drawn in the order added. The same
// pointer may be added twice (it then updates and draws twice); it is deleted once.

#include <algorithm>
#include <vector>

#include "Game/HUD/Button.h"

// Empties the list first, then deletes each non-null pointer once, however often it was
// added.
template <typename T> void DeleteEachOnce(std::vector<T*>& list)
{
    std::vector<T*> items;
    items.swap(list);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && std::find(items.begin(), items.begin() + i, items[i]) == items.begin() + i)
            delete items[i];
}

class ButtonManager
{
public:
    ButtonManager() {}
    ~ButtonManager() { Clear(); }

    // A null pointer is refused: every entry is updated and drawn.
    void Add(Button* button);
    // Takes out every entry of the pointer without deleting it.
    void Remove(Button* button);
    bool Exists(Button* button) const;
    void Clear();
    // Callbacks run inside this walk and must not change the list.
    void Update();
    void Draw(bool immediate);
    size_t Count() const { return m_buttons.size(); }

private:
    ButtonManager(const ButtonManager&);
    ButtonManager& operator=(const ButtonManager&);

    std::vector<Button*> m_buttons;
};
