/*
 * Declares the dictionary window, a top-level widget with only a constructor.
 */
#pragma once
#include <QWidget>

class TFrmDictionary : public QWidget {
    Q_OBJECT
public:
    explicit TFrmDictionary(QWidget* parent = nullptr);
};
