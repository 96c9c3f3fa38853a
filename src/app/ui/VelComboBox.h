#pragma once
// TVelComboBox: a drop-down list whose open list widens itself to its longest item and whose
// hint names the selected item. THyperLink: a label that opens a web or mail address.

#include <QComboBox>
#include <QLabel>

class TVelComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TVelComboBox(QWidget* parent = nullptr);

    // Width of the open list in pixels; 0 or less: fitted to the items at the first drop-down
    // (and kept from then on).
    int DropDownWidth = 0;

    void showPopup() override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void DropDown();
    QString designHint_;
    bool firstMove_ = true;
};

class THyperLink : public QLabel {
    Q_OBJECT
public:
    explicit THyperLink(QWidget* parent = nullptr);

    QString URL() const { return url_; }
    void SetURL(const QString& url) { url_ = url; }
    // Opens the address, reports the click, then shows the link as visited (purple).
    void Click();
    QColor LinkColour() const;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetLinkColour(const QColor& colour);
    QString url_;
};
