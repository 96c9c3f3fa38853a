#pragma once
// TViewRef: the window side a core class calls. It is never null: until a window sets its own,
// the view class itself answers, and every member of a view class has the neutral default of a
// program without that window (nothing shown, nothing asked, the documented fallback).
//
//   class TShowView { public: virtual ~TShowView() = default; virtual void BusyCursor(bool) {} };
//   TViewRef<TShowView> View;   View->BusyCursor(true);   View.Set(&editors);   View.Unset(&editors);

template <class TView>
class TViewRef {
public:
    TView* operator->() const { return view_; }
    TView& operator*() const { return *view_; }
    // A window's view, or the neutral one again for null.
    void Set(TView* view) { view_ = view ? view : &Neutral(); }
    // A window that goes away takes its view back, unless another one took over meanwhile.
    void Unset(TView* view)
    {
        if (view_ == view)
            view_ = &Neutral();
    }

private:
    static TView& Neutral()
    {
        static TView neutral;
        return neutral;
    }
    TView* view_ = &Neutral();
};
