/*
 * Declares the collection window, a top-level widget with only a constructor.
 */
#pragma once
#include <QWidget>

class TFrmCollect : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCollect(QWidget* parent = nullptr);
};
