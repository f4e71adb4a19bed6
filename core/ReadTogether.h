#pragma once
// Lists a window opens together. While one of these lives, what the lists'
// after-read fills read for all of them (the plots' totals of the land lists,
// say) is read once; each list read outside one reads its own.
class ReadTogether {
 public:
  ReadTogether() {
    if (depth_++ == 0) current_ = ++last_;
  }
  ~ReadTogether() {
    if (--depth_ == 0) current_ = 0;
  }
  ReadTogether(const ReadTogether&) = delete;
  ReadTogether& operator=(const ReadTogether&) = delete;

  // The outermost live one's number, never the same twice; 0 when none lives.
  static unsigned current() { return current_; }

 private:
  static inline int depth_ = 0;
  static inline unsigned current_ = 0;
  static inline unsigned last_ = 0;
};
