#pragma once
// A 2D point, x then y.

template <typename T> struct _Point2D
{
    T x;
    T y;

    _Point2D() {}
    _Point2D(T x_, T y_) : x(x_), y(y_) {}
};
