#pragma once
// Empty bases that forbid copying, or only assignment, of the classes deriving from them.

namespace Ombrel
{

class NonCopyable
{
protected:
    NonCopyable() {}
    ~NonCopyable() {}

private:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};

class NonAssignable
{
protected:
    NonAssignable() {}
    NonAssignable(const NonAssignable&) {}
    ~NonAssignable() {}

private:
    NonAssignable& operator=(const NonAssignable&) = delete;
};

} // namespace Ombrel
