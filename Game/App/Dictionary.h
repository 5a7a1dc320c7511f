#pragma once
// The game's ordered map: ascending keys, values not owned.

#include <map>

template <class K, class V> class Dictionary : public std::map<K, V>
{
public:
    virtual ~Dictionary() {}

    // An existing entry keeps its value.
    void Add(K key, V value) { this->insert(std::make_pair(key, value)); }
    int Count() const { return static_cast<int>(this->size()); }
    bool Exists(K key) const { return this->find(key) != this->end(); }
    void RemoveAll() { this->clear(); }
};
