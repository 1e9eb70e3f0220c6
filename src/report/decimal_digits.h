#pragma once

#include <array>

namespace morvantic {

// The first 16 significant decimal digits of a stored single-precision magnitude, so that
// printing never goes through a shorter decimal text that has already been rounded once.
struct DecimalDigits {
  std::array<char, 16> digits{};  // '0' to '9'; digits[0] is the leading nonzero digit
  int count = 0;                  // 0 for zero, 16 otherwise
  int exponent = 0;               // the power of ten of digits[0]
};

DecimalDigits exactDigits(float magnitude);

// A magnitude rounded half away from zero so that its last digit stands at a given power of
// ten. Digits above `top` and below `last` are zeros; a zero result has no digits.
class RoundedDigits {
 public:
  RoundedDigits(const DecimalDigits& exact, int last);

  bool isZero() const { return size_ == 0; }
  // The power of ten of the leading nonzero digit; meaningful when not zero.
  int top() const { return top_; }
  char digitAt(int power) const {
    if (power > top_ || top_ - power >= size_) return '0';
    return digits_[static_cast<std::size_t>(top_ - power)];
  }

 private:
  // Only the digits that can be nonzero are held: at most the 16 exact ones and a carry.
  std::array<char, 17> digits_{};
  int size_ = 0;
  int top_ = 0;
};

}  // namespace morvantic
