#pragma once
// The game's integer rectangle for collision boxes and touch areas. Its edges are kept
// ordered (top <= bottom, left <= right) and its width and height cached.

class GameRect
{
public:
    GameRect() : top(0), left(0), bottom(0), right(0), width(0), height(0) {}
    GameRect(long top, long left, long bottom, long right);
    ~GameRect() {}

    void Set(long top, long left, long bottom, long right);
    void Resize(long dTop, long dLeft, long dBottom, long dRight);
    // Swaps edges that are out of order and recomputes the size.
    void VerifyCoords();
    void Move(long dx, long dy);

    // A single point: left = right and top = bottom.
    bool IsEmpty() const;
    // Edges inclusive; never inside an empty rectangle.
    bool PointInside(long x, long y) const;
    // Touching edges count as overlapping.
    bool Intersect(const GameRect& other) const;
    // Computes nothing: always false.
    bool CalculateIntersection(const GameRect& other) const;

    long GetTop() const { return top; }
    long GetBottom() const { return bottom; }
    long GetLeft() const { return left; }
    long GetRight() const { return right; }
    long GetWidth() const { return width; }
    long GetHeight() const { return height; }

    // One buffer shared by all calls: the next call overwrites the text.
    const char* ToString() const;

private:
    int top;
    int left;
    int bottom;
    int right;
    int width;
    int height;
};
