/*
 * Checks that each object deriving from AutoInstanceList links itself into one class-wide list
 * when constructed, with the newest at the head, and unlinks itself when destroyed, wherever it
 * sits in the list. Walk reads the list from HeadInstance through NextInstance into a string of
 * names. The expected strings therefore assume that no other Resource is alive when a test starts.
 */
#include "Source/Containers/AutoInstanceList.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ombrel;

namespace
{

class Resource : public AutoInstanceList<Resource>
{
public:
    explicit Resource(char name) : m_name(name) {}
    char m_name;
};

std::string Walk()
{
    std::string names;
    for (Resource* r = Resource::HeadInstance(); r; r = r->NextInstance())
        names += r->m_name;
    return names;
}

} // namespace

TEST(AutoInstanceList, WalksNewestFirstAndUnlinksOnDestruction)
{
    EXPECT_EQ(Resource::HeadInstance(), nullptr);
    Resource a('A');
    Resource c('C');
    {
        Resource* b = new Resource('B');
        EXPECT_EQ(Walk(), "BCA");
        delete b;
    }
    EXPECT_EQ(Walk(), "CA");
    {
        Resource d('D');
        Resource copy(a); // a copy is a new instance
        copy.m_name = 'a';
        EXPECT_EQ(Walk(), "aDCA");
        // copy takes c's name but keeps its own place at the head, so the walk now starts with a
        // second 'C'.
        copy = c;
        EXPECT_EQ(Walk(), "CDCA"); // assignment keeps the links
    }
    EXPECT_EQ(Walk(), "CA");
}

TEST(AutoInstanceList, DestroyingTheHeadAndTheTail)
{
    Resource* first = new Resource('1');
    Resource* second = new Resource('2');
    Resource* third = new Resource('3');
    delete third;
    EXPECT_EQ(Walk(), "21");
    delete first;
    EXPECT_EQ(Walk(), "2");
    delete second;
    EXPECT_EQ(Resource::HeadInstance(), nullptr);
}
