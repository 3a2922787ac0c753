#pragma once
// Code that fills controls itself (scroll bars, lists, boxes) keeps their change handlers quiet:
// the guard clears Reacting for its life and then puts back what it was.

class NotReacting {
 public:
  explicit NotReacting(bool& reacting) : Flag(reacting), Saved(reacting) { reacting = false; }
  ~NotReacting() { Flag = Saved; }
  NotReacting(const NotReacting&) = delete;
  NotReacting& operator=(const NotReacting&) = delete;

 private:
  bool& Flag;
  bool Saved;
};
