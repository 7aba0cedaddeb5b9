// Checks every EPUB named on the command line with EPUBCheck in one Java start; a file passes
// with no fatal error, no error and no warning. Exit code 0 when every file passes.
// Usage: java -cp /usr/share/java/epubcheck.jar CheckEpubs.java FILE.epub...
import com.adobe.epubcheck.api.EpubCheck;
import com.adobe.epubcheck.util.DefaultReportImpl;
import java.io.File;

public class CheckEpubs {
  public static void main(String[] args) {
    int failed = 0;
    for (String name : args) {
      DefaultReportImpl report = new DefaultReportImpl(name);
      new EpubCheck(new File(name), report).doValidate();
      int problems =
          report.getFatalErrorCount() + report.getErrorCount() + report.getWarningCount();
      if (problems > 0) {
        System.out.println(name + ": " + problems + " errors and warnings");
        ++failed;
      }
    }
    System.out.println(failed + " of " + args.length + " EPUBs with errors or warnings");
    System.exit(failed == 0 ? 0 : 1);
  }
}
