/*
 * Edits a date whose minimum value stands for "no date". limpo() recognises that value,
 * dataEscolhida() turns it into an invalid QDate and setDataEscolhida() does the reverse. Changes
 * arrive through dateChanged, which updates the clear button and emits dataAlterada. The key and
 * mouse handlers note whether the editor was blank before the base class handles the event, since
 * that may change the date.
 */
#include "production/widgets/EditorDataLimpavel.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

namespace {
// Far before any production date; an editor at this date is cleared.
const QDate semData(100, 1, 1);
} // namespace

EditorDataLimpavel::EditorDataLimpavel(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The minimum has to be this same date, because Qt shows the special text only while the value
    // equals the minimum.
    setMinimumDate(semData);
    // The blank shown for the minimum; an empty text would turn it off.
    setSpecialValueText(QStringLiteral(" "));
    m_limpar =
        lineEdit()->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    connect(m_limpar, &QAction::triggered, this, &EditorDataLimpavel::limpa);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        mostraLimpar();
        Q_EMIT dataAlterada(dataEscolhida());
    });
    setDate(semData);
    mostraLimpar();
}

void EditorDataLimpavel::mostraLimpar()
{
    // Also called directly: the owner may block this editor's signals.
    m_limpar->setVisible(!limpo() && !isReadOnly() && isEnabled());
}

int EditorDataLimpavel::larguraLimpar() const
{
    // Icon width plus 8 pixels of spacing: a 16 pixel icon widens both size hints by 24.
    return style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 8;
}

QSize EditorDataLimpavel::sizeHint() const
{
    return QDateEdit::sizeHint() + QSize(larguraLimpar(), 0);
}

QSize EditorDataLimpavel::minimumSizeHint() const
{
    return QDateEdit::minimumSizeHint() + QSize(larguraLimpar(), 0);
}

void EditorDataLimpavel::changeEvent(QEvent *event)
{
    QDateEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange)
        mostraLimpar();
}

bool EditorDataLimpavel::limpo() const
{
    return date() <= semData;
}

QDate EditorDataLimpavel::dataEscolhida() const
{
    return limpo() ? QDate() : date();
}

void EditorDataLimpavel::setDataEscolhida(const QDate &novaData)
{
    // setDate() ignores an invalid date, so clearing has to pass the sentinel. A valid date at or
    // before the sentinel clears as well.
    setDate(novaData.isValid() && novaData > semData ? novaData : semData);
    mostraLimpar();
}

void EditorDataLimpavel::limpa()
{
    setDate(semData);
    mostraLimpar();
}

void EditorDataLimpavel::calendarioNoMesAtual()
{
    // The calendar is visible here only if it is open once the base class has handled the event;
    // otherwise there is no page to turn.
    if (calendarPopup() && calendarWidget()->isVisible()) {
        const QDate hoje = QDate::currentDate();
        calendarWidget()->setCurrentPage(hoje.year(), hoje.month());
    }
}

void EditorDataLimpavel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        limpa();
        event->accept();
        return;
    }
    const bool estavaLimpo = limpo();
    if (estavaLimpo && !isReadOnly()) {
        const bool digito = event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9;
        const bool passo = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                           event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
        if (digito || passo) {
            // Stepping or typing from the blank would start at the
            // sentinel's year: start from today instead.
            setDate(QDate::currentDate());
            setSelectedSection(QDateTimeEdit::DaySection);
            // A step key only brings up today: returning here keeps the base class from stepping
            // as well, so Up on the 10th gives the 10th, not the 11th. A digit goes on to the base
            // class and is typed into the selected day.
            if (passo) {
                event->accept();
                return;
            }
        }
    }
    QDateEdit::keyPressEvent(event);
    if (estavaLimpo)
        calendarioNoMesAtual();
}

void EditorDataLimpavel::mousePressEvent(QMouseEvent *event)
{
    const bool estavaLimpo = limpo();
    QDateEdit::mousePressEvent(event);
    if (estavaLimpo)
        calendarioNoMesAtual();
}
